#pragma once

#include <atomic>
#include <memory>

#include "engine/QelSyncGroup.h"
#include "engine/core/QelBaseModule.h"

namespace Qelcaster {

// Passes each packet on with its time a second earlier, and notes how far its stream runs ahead
// of the others in its group; it holds no packet back. One lock for the process guards the
// registry of groups and the group that each synchroniser has found there.
class CQelSynchronizer final : public CQelBaseModule {
 public:
  // An id keeps its first group for as long as that lives, or until a synchroniser with that id
  // is destroyed.
  static void RegisterSyncGroup(DWORD dwStreamId, const std::shared_ptr<CQelSyncGroup>& pGroup);

  ~CQelSynchronizer() override;

  HRESULT PutData(const BYTE* pData, DWORD dwLength, LONGLONG llTime) override;
  HRESULT Flush() override;
  HRESULT Run(LONGLONG llStartTime) override;

  HRESULT GetAuxInfo(DWORD dwId, std::string& text) override;

 private:
  HRESULT ValidateConfig(const qelcaster_config& /*config*/) override { return S_OK; }
  void OnChangeConfig(const qelcaster_config& config) override;

  void AdvanceGroup(LONGLONG llTime);
  std::shared_ptr<CQelSyncGroup> FindGroup();
  std::shared_ptr<CQelSyncGroup> GetKnownGroup() const;

  // Weak, because two engines can use one stream id, and the group may then be the other's.
  std::weak_ptr<CQelSyncGroup> m_pGroup;
  std::atomic<bool> m_bSynchronization = false;
  std::atomic<LONGLONG> m_llLastLead = 0;
};

}  // namespace Qelcaster
