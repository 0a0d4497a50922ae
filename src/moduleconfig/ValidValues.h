#pragma once

#include <memory>
#include <vector>

#include "moduleconfig/VariantTraits.h"
#include "platform/CritSec.h"

namespace ModuleConfig {

// One value that a parameter may take, and its meaning: the text that stands for it in a list.
class CParamLimit {
 public:
  // The text is not copied.
  explicit CParamLimit(const char* szMeaning) : m_szMeaning(szMeaning) {}
  virtual ~CParamLimit() = default;

  // Either pointer may be null.
  void Get(VARIANT* pValue, BSTR* pMeaning) const;
  // Whether the VARIANT can be converted into this value.
  virtual bool Matches(const VARIANT* pValue) const = 0;

  const char* GetMeaning() const { return m_szMeaning; }

 private:
  virtual void GetValue(VARIANT* pValue) const = 0;

  const char* const m_szMeaning;
};

template <class T>
class CLimitImpl final : public CParamLimit {
 public:
  CLimitImpl(T value, const char* szMeaning) : CParamLimit(szMeaning), m_value(value) {}

  bool Matches(const VARIANT* pValue) const override {
    return ConvertVariant<T>(pValue) == m_value;
  }

 private:
  void GetValue(VARIANT* pValue) const override { VariantTraits<T>::ToVariant(pValue, &m_value); }

  const T m_value;
};

// All values that a parameter may take. The lock guards the list; an entry, once added, stays as
// it is, so any thread may use it afterwards.
class CValidValues {
 public:
  void Add(std::unique_ptr<CParamLimit> pEntry);
  unsigned GetCount() const;
  // Null beyond the end.
  const CParamLimit* GetAt(unsigned nIndex) const;

  // Null when there is no such entry. Of two, the later one is found.
  const CParamLimit* FindValue(const VARIANT* pValue) const;
  const CParamLimit* FindMeaning(const char* szMeaning) const;

 private:
  template <class Predicate>
  const CParamLimit* FindLast(Predicate predicate) const;

  mutable CCritSec m_lock;
  std::vector<std::unique_ptr<CParamLimit>> m_entries;
};

}  // namespace ModuleConfig
