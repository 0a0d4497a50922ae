#pragma once

#include "support/Parameters.h"
#include "support/TestGraph.h"
#include "support/UserKey.h"

// The built module, as a host meets it. A test program that uses it NEEDS Qelcaster.
namespace Support {

std::wstring GetBuiltModulePath();

// Runs regsvr32 on the module and tells whether that succeeded.
bool RegisterBuiltModule(bool bRegister = true);

// Through COM; the first call registers the module. Throws when there is no such object.
CComPtr<IUnknown> CreateFromModule(REFCLSID clsid);

// Where the filter keeps its settings, with nothing there at first.
struct StoredSettings {
  StoredSettings();

  const UserKey host;  // This program's.
  const UserKey defaults;
};

// A filter with the initial settings, in the system's filter graph. What the filter refuses throws.
struct ModuleHost {
  explicit ModuleHost(IFilterGraph* pGraph = MakeGraph()) : m_graph(m_pFilter, pGraph) {}

  // A new source on the free pin.
  TestSource& Connect(CMediaType type);
  // Sends streams of every category to this port of this machine, as soon as they are delivered.
  void SendTo(WORD wPort, QelValue::Transport transport);
  // Sets a parameter and commits all that are pending.
  void Apply(const GUID& id, int nValue);
  // Returns when the graph runs.
  void RunGraph();

  const StoredSettings m_stored;
  const CComPtr<IBaseFilter> m_pFilter = Query<IBaseFilter>(CreateFromModule(CLSID_Qelcaster));
  const Parameters m_params{Query<IModuleConfig>(m_pFilter)};
  TestGraph m_graph;
};

}  // namespace Support
