#include "moduleconfig/ValidValues.h"

#include <cstring>

#include "wintools/Strings.h"

namespace ModuleConfig {

void CParamLimit::Get(VARIANT* pValue, BSTR* pMeaning) const {
  if (pMeaning) *pMeaning = CComBSTR(AnsiToWide(m_szMeaning)).Detach();
  if (pValue) GetValue(pValue);
}

void CValidValues::Add(std::unique_ptr<CParamLimit> pEntry) {
  const CAutoLock lock(&m_lock);
  m_entries.push_back(std::move(pEntry));
}

unsigned CValidValues::GetCount() const {
  const CAutoLock lock(&m_lock);
  return static_cast<unsigned>(m_entries.size());
}

const CParamLimit* CValidValues::GetAt(unsigned nIndex) const {
  const CAutoLock lock(&m_lock);
  return nIndex < m_entries.size() ? m_entries[nIndex].get() : nullptr;
}

template <class Predicate>
const CParamLimit* CValidValues::FindLast(Predicate predicate) const {
  for (unsigned i = GetCount(); i-- > 0;) {
    if (const CParamLimit* pEntry = GetAt(i); predicate(*pEntry)) return pEntry;
  }
  return nullptr;
}

const CParamLimit* CValidValues::FindValue(const VARIANT* pValue) const {
  return FindLast([&](const CParamLimit& entry) { return entry.Matches(pValue); });
}

const CParamLimit* CValidValues::FindMeaning(const char* szMeaning) const {
  return FindLast(
      [&](const CParamLimit& entry) { return std::strcmp(entry.GetMeaning(), szMeaning) == 0; });
}

}  // namespace ModuleConfig
