#pragma once

#include "moduleconfig/VariantTraits.h"

namespace ModuleConfig {

// Has the first word on every value that is proposed for a parameter.
class CValueValidator {
 public:
  virtual ~CValueValidator() = default;
  virtual bool Validate(const VARIANT* pValue) const = 0;
};

// Accepts the numbers from one bound to the other, both included.
template <class T>
class CParamRange final : public CValueValidator {
 public:
  CParamRange(T minimum, T maximum) : m_minimum(minimum), m_maximum(maximum) {}

  bool Validate(const VARIANT* pValue) const override {
    const std::optional<T> value = ConvertVariant<T>(pValue);
    return value && m_minimum <= *value && *value <= m_maximum;
  }

 private:
  const T m_minimum;
  const T m_maximum;
};

}  // namespace ModuleConfig
