/*
 * Builds the record by copying each argument into its field, without checks.
 */
#include "CLSynDevice.h"

CLSynDevice::CLSynDevice(const QString& remoteId, const QString& type, const QString& brand,
                         qint64 index, const QString& name)
    : remote_id_(remoteId), type_(type), brand_(brand), name_(name), index_(index) {}
