/*
 * Moves packet times back by one second and tracks how far a packet advances the time shared by
 * the streams of a group. Groups are registered by stream id in a process-wide map; a synchronizer
 * looks its group up when a packet first needs it and keeps a weak reference. The resulting
 * difference is kept for the status text, and Flush resets both it and the group's time.
 */
#include "engine/QelSynchronizer.h"

#include <map>

#include "wintools/Strings.h"

namespace Qelcaster {
namespace {

CCritSecObj g_registryLock;
std::map<DWORD, std::weak_ptr<CQelSyncGroup>> g_groups;

}  // namespace

void CQelSynchronizer::RegisterSyncGroup(DWORD dwStreamId,
                                         const std::shared_ptr<CQelSyncGroup>& pGroup) {
  const CAutoLockCS lock(&g_registryLock);
  // A new entry starts as an empty pointer, which counts as expired; a group that is still alive
  // is not replaced.
  std::weak_ptr<CQelSyncGroup>& pRegistered = g_groups[dwStreamId];
  if (pRegistered.expired()) pRegistered = pGroup;
}

CQelSynchronizer::~CQelSynchronizer() {
  const CAutoLockCS lock(&g_registryLock);
  g_groups.erase(GetStream().dwStreamId);
}

HRESULT CQelSynchronizer::PutData(const BYTE* pData, DWORD dwLength, LONGLONG llTime) {
  if (!GetNext()) return S_OK;
  const LONGLONG llEarlier = WrappingSubtract(llTime, kUnitsPerSecond);
  if (m_bSynchronization && llTime != kNoTime) AdvanceGroup(llEarlier);
  return GetNext()->PutData(pData, dwLength, llEarlier);
}

HRESULT CQelSynchronizer::Flush() {
  // Without a time, the group takes the next one reported as its start and gives no difference for
  // it.
  if (const auto pGroup = GetKnownGroup()) pGroup->SetTime(kNoTime);
  m_llLastLead = 0;
  return CQelBaseModule::Flush();
}

HRESULT CQelSynchronizer::Run(LONGLONG llStartTime) {
  m_llLastLead = 0;
  return CQelBaseModule::Run(llStartTime);
}

HRESULT CQelSynchronizer::GetAuxInfo(DWORD /*dwId*/, std::string& text) {
  const auto pGroup = GetKnownGroup();
  if (pGroup && !pGroup->HasSeveralMembers()) return E_NOTIMPL;

  const bool bShowsLead = pGroup && GetCategory() == QelStreamCategory::kVideo;
  text = WinTools::FormatString("Time delta: %lld ms.\n",
                                bShowsLead ? m_llLastLead / kUnitsPerMillisecond : 0);
  return S_OK;
}

void CQelSynchronizer::OnChangeConfig(const qelcaster_config& config) {
  m_bSynchronization = config.bSynchronization;
}

void CQelSynchronizer::AdvanceGroup(LONGLONG llTime) {
  const auto pGroup = FindGroup();
  if (!pGroup || !pGroup->HasSeveralMembers()) return;
  // Going from 4.00 s to 4.04 s gives -40 ms; a packet that is not later leaves the last value.
  if (const std::optional<LONGLONG> lead = pGroup->Advance(llTime)) m_llLastLead = *lead;
}

std::shared_ptr<CQelSyncGroup> CQelSynchronizer::FindGroup() {
  const CAutoLockCS lock(&g_registryLock);
  if (m_pGroup.expired()) {
    const auto it = g_groups.find(GetStream().dwStreamId);
    if (it != g_groups.end()) m_pGroup = it->second;
  }
  return m_pGroup.lock();
}

std::shared_ptr<CQelSyncGroup> CQelSynchronizer::GetKnownGroup() const {
  const CAutoLockCS lock(&g_registryLock);
  return m_pGroup.lock();
}

}  // namespace Qelcaster
