#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/QelModule.h"
#include "engine/core/SingleClass.h"

namespace Qelcaster {

struct ReturnToFactory {
  void operator()(IQelBaseModule* pModule) const;
};

using ModulePtr = std::unique_ptr<IQelBaseModule, ReturnToFactory>;

// The registry from which every module of the engine is made. Any thread may use it; the lock
// guards the maps, and modules are created outside it.
class CQelModuleFactory : public CSingleClass<CQelModuleFactory> {
 public:
  using CreateFunction = IQelBaseModule* (*)();

  // The first registration of a key holds. Packetizers and senders can be had by name too.
  void RegisterModule(const char* szName, CreateFunction pfnCreate);
  void RegisterPacketizer(const char* szName, CreateFunction pfnCreate, QelStreamType type,
                          QelTransport transport);
  void RegisterSender(const char* szName, CreateFunction pfnCreate, QelTransport transport);

  // A new module; null when none is registered or memory has run out.
  ModulePtr GetModuleByName(const std::string& name);
  ModulePtr GetPacketizer(QelStreamType type, QelTransport transport);
  ModulePtr GetSender(QelTransport transport);

  static void ReleaseModule(IQelBaseModule* pModule) { delete pModule; }

 private:
  template <class Key>
  ModulePtr Create(const std::map<Key, CreateFunction>& registry, const Key& key);

  CCritSecObj m_lock;
  std::map<std::string, CreateFunction> m_byName;
  std::map<std::pair<QelStreamType, QelTransport>, CreateFunction> m_packetizers;
  std::map<QelTransport, CreateFunction> m_senders;
};

// The create function of a module class.
template <class Module>
IQelBaseModule* CreateModule() {
  return new Module;
}

}  // namespace Qelcaster
