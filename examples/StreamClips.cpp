// A host for Qelcaster: streams clips through the registered module, each on a pin of its own.

#include <windows.h>

#include <dshow.h>
#include <wrl/client.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "examples/ClipSource.h"
#include "qelcaster/Qelcaster.h"

namespace {

using Microsoft::WRL::ComPtr;

constexpr char kUsage[] = R"(Usage: StreamClips [OPTION...] CLIP...
A CLIP is a media file that scripts/unpack-clip has taken apart.
  --set NAME=VALUE  sets a parameter, as in --set "[Net] Address=127.0.0.1"
  --sdp FILE        writes the session description, which receivers need
  --prompt          waits for Enter before it streams and before it stops
)";

struct Options {
  std::vector<std::string> settings;
  std::string sdpPath;
  bool bPrompt = false;
  std::vector<std::string> clips;
};

Options ParseArguments(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--set" && i + 1 < argc) {
      options.settings.push_back(argv[++i]);
    } else if (argument == "--sdp" && i + 1 < argc) {
      options.sdpPath = argv[++i];
    } else if (argument == "--prompt") {
      options.bPrompt = true;
    } else if (argument.starts_with("--")) {
      return {};
    } else {
      options.clips.push_back(argument);
    }
  }
  return options;
}

void Check(HRESULT hr, const std::string& action) {
  if (SUCCEEDED(hr)) return;
  char szCode[16];
  std::snprintf(szCode, sizeof(szCode), " (0x%08lX)", hr);
  throw std::runtime_error("cannot " + action + szCode);
}

// A VARIANT that frees what it holds. This host's texts are all ASCII.
struct Variant : VARIANT {
  Variant() : VARIANT{} {}
  explicit Variant(const std::string& text) : Variant() {
    vt = VT_BSTR;
    bstrVal = SysAllocString(std::wstring(text.begin(), text.end()).c_str());
  }
  Variant(const Variant&) = delete;
  ~Variant() { VariantClear(this); }

  std::string Text() const { return {bstrVal, bstrVal + SysStringLen(bstrVal)}; }
};

std::string GetText(IModuleConfig& config, const GUID& id) {
  Variant value;
  Check(config.GetValue(&id, &value), "read a parameter");
  return value.Text();
}

// Code that knows its parameter uses the id, such as QelParam::kAddress, and needs no search.
GUID FindParameter(IModuleConfig& config, const std::string& name) {
  long lCount = 0;
  Check(config.EnumParams(&lCount, nullptr), "count the parameters");
  std::vector<GUID> ids(lCount);
  Check(config.EnumParams(&lCount, ids.data()), "list the parameters");

  for (const GUID& id : ids) {
    ComPtr<IParamConfig> pParam;
    Check(config.GetParamConfig(&id, &pParam), "get a parameter");
    Variant label;
    label.vt = VT_BSTR;
    Check(pParam->GetName(&label.bstrVal), "read a parameter's name");
    if (label.Text() == name) return id;
  }
  throw std::runtime_error("there is no parameter " + name);
}

void Configure(IModuleConfig& config, const std::vector<std::string>& settings) {
  // The filter remembers its settings from the last time that this program ran.
  Check(config.SetDefState(), "reset the parameters");

  // A file can be read much faster than it plays, so the filter has to keep the pace.
  Variant paced;
  paced.vt = VT_INT;
  paced.intVal = QelValue::kSendRateControlOn;
  Check(config.SetValue(&QelParam::kControlSendRate, &paced), "switch pacing on");

  for (const std::string& setting : settings) {
    const std::size_t equals = setting.find('=');
    const GUID id = FindParameter(config, setting.substr(0, equals));
    const Variant value(setting.substr(equals + 1));  // Converted where a number is due.
    Check(config.SetValue(&id, &value), "set " + setting);
  }
  Check(config.CommitChanges(nullptr), "commit the parameters");
}

// Qelcaster always has one.
ComPtr<IPin> GetFreePin(IBaseFilter& filter) {
  ComPtr<IEnumPins> pPins;
  Check(filter.EnumPins(&pPins), "list the pins");
  for (ComPtr<IPin> pPin, pPeer; pPins->Next(1, &pPin, nullptr) == S_OK;) {
    if (pPin->ConnectedTo(&pPeer) == VFW_E_NOT_CONNECTED) return pPin;
  }
  throw std::runtime_error("there is no free pin");
}

void AddClip(IFilterGraph& graph, IBaseFilter& renderer, const std::string& path) {
  const ComPtr<IBaseFilter> pSource = Example::MakeClipSource(Example::Clip::Load(path));
  Check(graph.AddFilter(pSource.Get(), nullptr), "add a source");
  Check(graph.ConnectDirect(GetFreePin(*pSource.Get()).Get(), GetFreePin(renderer).Get(), nullptr),
        "connect " + path);
}

// The filter cannot run when a socket does not open, and not every graph passes that on.
HRESULT RunGraph(IMediaControl& control, IBaseFilter& renderer) {
  if (const HRESULT hr = control.Run(); FAILED(hr)) return hr;
  constexpr LONG kPatienceMs = 5000;
  OAFilterState graphState = State_Stopped;
  control.GetState(kPatienceMs, &graphState);
  FILTER_STATE state = State_Stopped;
  renderer.GetState(0, &state);
  return state == State_Running ? S_OK : E_FAIL;
}

// These two parameters tell of the first stream; the status has the others too.
float GetBufferUsage(IModuleConfig& config) {
  Variant usage;
  Check(config.GetValue(&QelParam::kBufferUsage, &usage), "read the buffer usage");
  return usage.fltVal;
}

void ShowProgress(IModuleConfig& config) {
  if (Variant bitrate; config.GetValue(&QelParam::kBitrate, &bitrate) == S_OK) {
    std::printf("%6lu kbit/s, ", bitrate.ulVal / 1000);
  }
  std::printf("queue %.2f %% full\n", GetBufferUsage(config));
  std::fflush(stdout);
}

// Qelcaster sends EC_COMPLETE for each pin. Left to itself, the graph would take the first one
// for the end of all streams.
void WaitForStreams(IMediaEvent& events, std::size_t streams, IModuleConfig& config) {
  constexpr LONG kProgressIntervalMs = 500;
  while (streams > 0) {
    LONG lCode = 0;
    LONG_PTR first = 0;
    LONG_PTR second = 0;
    if (FAILED(events.GetEvent(&lCode, &first, &second, kProgressIntervalMs))) {
      ShowProgress(config);
      continue;
    }
    if (lCode == EC_COMPLETE) --streams;
    events.FreeEventParams(lCode, first, second);
  }
}

// EC_COMPLETE comes when the last sample has been taken, and a stop discards what is still
// queued. The figures in the status are rounded, so the few bytes that they hide get a moment more.
void WaitForEmptyQueues(IModuleConfig& config) {
  const std::regex notEmpty(R"(Buffer fullness: (?!0\.00 ))");
  while (GetBufferUsage(config) > 0 ||
         std::regex_search(GetText(config, QelParam::kStatus), notEmpty)) {
    Sleep(20);
  }
  Sleep(250);
}

void Prompt(const Options& options, const char* szText) {
  if (!options.bPrompt) return;
  std::cout << szText << std::endl;
  std::string line;
  std::getline(std::cin, line);
}

void Stream(const Options& options) {
  ComPtr<IFilterGraph> pGraph;
  Check(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&pGraph)),
        "create a filter graph");
  ComPtr<IBaseFilter> pRenderer;
  Check(CoCreateInstance(CLSID_Qelcaster, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&pRenderer)),
        "create the filter; has Qelcaster.ax been registered?");
  Check(pGraph->AddFilter(pRenderer.Get(), L"Qelcaster"), "add the filter");

  // Before connecting: the transport decides which streams are accepted.
  ComPtr<IModuleConfig> pConfig;
  Check(pRenderer.As(&pConfig), "get IModuleConfig");
  IModuleConfig& config = *pConfig.Get();
  Configure(config, options.settings);
  for (const std::string& path : options.clips) AddClip(*pGraph.Get(), *pRenderer.Get(), path);

  if (!options.sdpPath.empty()) {
    std::ofstream file(options.sdpPath, std::ios::binary);
    file << GetText(config, QelParam::kSdp) << std::flush;
    if (!file) throw std::runtime_error("cannot write " + options.sdpPath);
  }

  ComPtr<IMediaControl> pControl;
  Check(pGraph.As(&pControl), "get IMediaControl");
  ComPtr<IMediaEvent> pEvents;
  Check(pGraph->QueryInterface(IID_IMediaEvent, &pEvents), "get IMediaEvent");
  Check(pEvents->CancelDefaultHandling(EC_COMPLETE), "ask for every EC_COMPLETE");

  Prompt(options, "Ready. Press Enter to stream.");
  const HRESULT hr = RunGraph(*pControl.Get(), *pRenderer.Get());
  if (SUCCEEDED(hr)) {
    WaitForStreams(*pEvents.Get(), options.clips.size(), config);
    WaitForEmptyQueues(config);
  }
  std::cout << GetText(config, QelParam::kStatus);  // After a failure, it has the reason.
  if (SUCCEEDED(hr)) Prompt(options, "All sent. Press Enter to stop.");
  pControl->Stop();
  Check(hr, "run the graph");
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseArguments(argc, argv);
  if (options.clips.empty()) {
    std::cerr << kUsage;
    return EXIT_FAILURE;
  }

  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  int nResult = EXIT_SUCCESS;
  try {
    Stream(options);
  } catch (const std::exception& error) {
    std::cerr << "StreamClips: " << error.what() << std::endl;
    nResult = EXIT_FAILURE;
  }
  CoUninitialize();
  return nResult;
}
