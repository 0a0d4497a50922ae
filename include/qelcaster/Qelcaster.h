// All that a host needs to use the Qelcaster network renderer. It takes C++17 and the Windows
// headers; there is no library to link.
//
//   IBaseFilter* pFilter = nullptr;
//   CoCreateInstance(CLSID_Qelcaster, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&pFilter));
//   IModuleConfig* pConfig = nullptr;
//   pFilter->QueryInterface(IID_PPV_ARGS(&pConfig));
//
//   VARIANT value = {};
//   value.vt = VT_INT;
//   value.intVal = QelValue::kRtpOverTcp;
//   pConfig->SetValue(&QelParam::kTransport, &value);
//   pConfig->CommitChanges(nullptr);
//
// Then add the filter to a graph and connect a stream to its free pin; another free pin appears.

#pragma once

#include "qelcaster/ClassIds.h"
#include "qelcaster/MediaSubtypes.h"
#include "qelcaster/ModuleConfig.h"
#include "qelcaster/Parameters.h"
