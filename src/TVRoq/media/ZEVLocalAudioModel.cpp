#include "ZEVLocalAudioModel.h"
