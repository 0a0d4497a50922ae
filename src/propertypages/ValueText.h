#pragma once

#include <optional>
#include <string>

#include "platform/Automation.h"
#include "qelcaster/ModuleConfig.h"

namespace QLCProp {

// Empty for a type that has no text form.
std::string VariantToText(const VARIANT& value);

// Replaces the value and keeps its type. A number ends at the first character that does not fit,
// and a text without one gives 0.
void TextToVariant(const std::string& text, CComVariant& value);

// Nothing unless the value is one of the parameter's valid values.
std::optional<std::string> GetMeaning(IParamConfig* pParam, const VARIANT& value);

}  // namespace QLCProp
