/*
 * Maps names, pairs of stream type and transport, and transports alone to create functions, and
 * makes modules from them on request. The three getters go through Create, which looks the
 * function up under the lock and calls it afterwards. What comes out is a ModulePtr, whose deleter
 * leads back to ReleaseModule.
 */
#include "engine/core/QelModuleFactory.h"

#include <new>

namespace Qelcaster {

void ReturnToFactory::operator()(IQelBaseModule* pModule) const {
  CQelModuleFactory::ReleaseModule(pModule);
}

void CQelModuleFactory::RegisterModule(const char* szName, CreateFunction pfnCreate) {
  if (!szName) return;
  const CAutoLockCS lock(&m_lock);
  m_byName.emplace(szName, pfnCreate);
}

void CQelModuleFactory::RegisterPacketizer(const char* szName, CreateFunction pfnCreate,
                                           QelStreamType type, QelTransport transport) {
  if (!szName) return;
  const CAutoLockCS lock(&m_lock);
  // RegisterModule takes this lock again, so it must be one that its owner can re-enter. Holding
  // it here shows other threads both entries or neither.
  RegisterModule(szName, pfnCreate);
  m_packetizers.emplace(std::pair(type, transport), pfnCreate);
}

void CQelModuleFactory::RegisterSender(const char* szName, CreateFunction pfnCreate,
                                       QelTransport transport) {
  if (!szName) return;
  const CAutoLockCS lock(&m_lock);
  RegisterModule(szName, pfnCreate);
  m_senders.emplace(transport, pfnCreate);
}

template <class Key>
ModulePtr CQelModuleFactory::Create(const std::map<Key, CreateFunction>& registry, const Key& key) {
  CreateFunction pfnCreate = nullptr;
  {
    const CAutoLockCS lock(&m_lock);
    if (const auto it = registry.find(key); it != registry.end()) pfnCreate = it->second;
  }
  try {
    return ModulePtr(pfnCreate ? pfnCreate() : nullptr);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

ModulePtr CQelModuleFactory::GetModuleByName(const std::string& name) {
  return Create(m_byName, name);
}

ModulePtr CQelModuleFactory::GetPacketizer(QelStreamType type, QelTransport transport) {
  // Key is deduced from the map alone, which lets the braces build the pair.
  return Create(m_packetizers, {type, transport});
}

ModulePtr CQelModuleFactory::GetSender(QelTransport transport) {
  return Create(m_senders, transport);
}

}  // namespace Qelcaster
