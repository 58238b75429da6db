#pragma once
// The base of the warranty module's managers. Managers with an instance answer the
// class-level `shareInstance` of VSBaseManagerProtocol (VSSingleInstance); the request
// managers (VSBaseHttpManager, VSBaseLogicManager) work through class-level operations.

class VSBaseManager {
 protected:
  VSBaseManager() = default;
  ~VSBaseManager() = default;
};
