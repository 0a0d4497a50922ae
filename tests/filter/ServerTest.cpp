/*
 * Examines the built module from outside, as Windows and other programs meet it: its registration,
 * its exports and imports, its property pages, and whether it can be unloaded without leaving
 * anything behind. The Server tests hold the module loaded through the fixture and read its
 * headers in memory. The ServerLifetime tests do without the fixture, whose handle would keep the
 * module from ever being unloaded. They run StreamOnce repeatedly and compare counts of handles,
 * TLS indexes and heap bytes with those taken after a first round.
 */
#include <gmock/gmock.h>
#include <malloc.h>

#include "filter/MediaTypes.h"
#include "support/ModuleTest.h"
#include "support/Process.h"
#include "support/Wait.h"
#include "wintools/Strings.h"

namespace {

using namespace Support;
using testing::Contains;
using testing::ElementsAre;
using testing::IsSubsetOf;
using testing::Not;

constexpr const char* kSystemLibraries[] = {
    "advapi32.dll", "comctl32.dll", "comdlg32.dll", "gdi32.dll",    "kernel32.dll",
    "msimg32.dll",  "msvcrt.dll",   "ole32.dll",    "oleaut32.dll", "user32.dll",
    "version.dll",  "winmm.dll",    "ws2_32.dll"};

class Server : public testing::Test {
 protected:
  ~Server() override { FreeLibrary(m_hModule); }

  HRESULT CanUnloadNow() const {
    void* pfnExport = reinterpret_cast<void*>(GetProcAddress(m_hModule, "DllCanUnloadNow"));
    return reinterpret_cast<LPFNCANUNLOADNOW>(pfnExport)();
  }

  template <class T>
  const T* At(DWORD dwAddress) const {
    // The addresses in the headers count from where the module is loaded, so they can be used
    // directly here. They are not offsets into the file.
    return reinterpret_cast<const T*>(reinterpret_cast<const BYTE*>(m_hModule) + dwAddress);
  }

  // Members are built in this order, so the stored settings are in place before the module loads.
  // They are destroyed only after the destructor has freed it.
  const StoredSettings m_stored;
  const HMODULE m_hModule = LoadLibraryW(GetBuiltModulePath().c_str());
};

// A null enumerator gives an empty list. That is what the system hands out, with S_FALSE, for a
// category without entries.
std::vector<std::string> GetFriendlyNames(IEnumMoniker* pMonikers) {
  std::vector<std::string> names;
  for (CComPtr<IMoniker> pMoniker; pMonikers && pMonikers->Next(1, &pMoniker, nullptr) == S_OK;) {
    CComPtr<IPropertyBag> pBag;
    CComVariant name;
    if (SUCCEEDED(pMoniker->BindToStorage(nullptr, nullptr, IID_PPV_ARGS(&pBag))) &&
        SUCCEEDED(pBag->Read(L"FriendlyName", &name, nullptr))) {
      names.push_back(ToText(name));
    }
  }
  return names;
}

std::vector<std::string> EnumerateFilters() {
  CComPtr<ICreateDevEnum> pDevices;
  CComPtr<IEnumMoniker> pMonikers;
  pDevices.CreateInstance(CLSID_SystemDeviceEnum);
  pDevices->CreateClassEnumerator(CLSID_LegacyAmFilterCategory, &pMonikers, 0);
  return GetFriendlyNames(pMonikers);
}

std::vector<std::string> MapDvRenderers(DWORD dwMerit) {
  // The mapper reads this array as pairs of major type and subtype, so the two GUIDs count as 1
  // type in the call.
  const GUID type[] = {MEDIATYPE_Interleaved, MakeSubtype("DVSD")};
  CComPtr<IFilterMapper2> pMapper;
  CComPtr<IEnumMoniker> pMonikers;
  pMapper.CreateInstance(CLSID_FilterMapper2);
  pMapper->EnumMatchingFilters(&pMonikers, 0, /*bExactMatch=*/TRUE, dwMerit, /*bInputNeeded=*/TRUE,
                               1, type, nullptr, nullptr, /*bRender=*/TRUE, /*bOutputNeeded=*/FALSE,
                               0, nullptr, nullptr, nullptr);
  return GetFriendlyNames(pMonikers);
}

TEST_F(Server, IsListedByTheSystemOnlyWhileItIsRegistered) {
  constexpr char kName[] = "Brenlik Qelcaster";
  // Unregisters first, so that names left from an earlier registration cannot make the test pass.
  // The test ends with the module registered, as the lookup through CoGetClassObject further down
  // requires.
  ASSERT_TRUE(RegisterBuiltModule(false));
  EXPECT_THAT(EnumerateFilters(), Not(Contains(kName)));
  CComPtr<IUnknown> pPage;
  EXPECT_EQ(pPage.CreateInstance(CLSID_QelcasterInfoPage), REGDB_E_CLASSNOTREG);

  ASSERT_TRUE(RegisterBuiltModule());
  EXPECT_THAT(EnumerateFilters(), Contains(kName));
  // Found at 0x200000 but not at one more, so the filter is registered with exactly that merit.
  EXPECT_THAT(MapDvRenderers(0x200000), Contains(kName));
  EXPECT_THAT(MapDvRenderers(0x200001), Not(Contains(kName)));
}

TEST_F(Server, ExportsFiveFunctionsAndNeedsOnlyWindows) {
  const auto& headers = *At<IMAGE_NT_HEADERS>(At<IMAGE_DOS_HEADER>(0)->e_lfanew);
  const auto* pDirectories = headers.OptionalHeader.DataDirectory;
  // The module must have been stripped of its symbol table.
  EXPECT_EQ(headers.FileHeader.NumberOfSymbols, 0u);

  const auto& exports =
      *At<IMAGE_EXPORT_DIRECTORY>(pDirectories[IMAGE_DIRECTORY_ENTRY_EXPORT].VirtualAddress);
  std::vector<std::string> names;
  for (DWORD dwName : std::span(At<DWORD>(exports.AddressOfNames), exports.NumberOfNames))
    names.push_back(At<char>(dwName));
  // The export table keeps its names sorted, so the order expected here is alphabetical.
  EXPECT_THAT(names, ElementsAre("DllCanUnloadNow", "DllGetClassObject", "DllMain",
                                 "DllRegisterServer", "DllUnregisterServer"));

  std::vector<std::string> imports;
  // The import table has no count. It ends with a descriptor of zeros, which a Name of 0 reveals.
  for (auto* pImport =
           At<IMAGE_IMPORT_DESCRIPTOR>(pDirectories[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress);
       pImport->Name; ++pImport) {
    // Lowered in place, since the case of library names in the import table varies and the
    // comparison is exact.
    CharLowerA(imports.emplace_back(At<char>(pImport->Name)).data());
  }
  // A subset is enough: the module may stop using one of these libraries, but a new one, such as a
  // compiler's runtime, fails the test.
  EXPECT_THAT(imports, IsSubsetOf(kSystemLibraries));
}

TEST_F(Server, ServesThePagesThatTheFilterNames) {
  CAUUID pages = {};
  ASSERT_EQ(Query<ISpecifyPropertyPages>(CreateFromModule(CLSID_Qelcaster))->GetPages(&pages),
            S_OK);
  // Takes over the array that GetPages allocated. The span below only borrows it.
  const CTaskMemPtr<GUID> pIds(pages.pElems);
  std::vector<std::string> titles;
  for (const GUID& id : std::span(pages.pElems, pages.cElems)) {
    PROPPAGEINFO info = {};
    ASSERT_EQ(Query<IPropertyPage>(CreateFromModule(id))->GetPageInfo(&info), S_OK);
    titles.push_back(WideToAnsi(CTaskMemPtr<OLECHAR>(info.pszTitle).get()));
  }
  EXPECT_THAT(titles, ElementsAre("About", "Main settings", "Information"));
}

TEST_F(Server, CanUnloadOnlyWhenNothingOfItIsHeld) {
  EXPECT_EQ(CanUnloadNow(), S_OK);
  // The filter and the parameter list are temporaries, gone at the end of this statement. The
  // single parameter alone must then keep the module loaded.
  CComPtr<IParamConfig> pParam =
      Parameters(Query<IModuleConfig>(CreateFromModule(CLSID_Qelcaster)))[QelParam::kTtl];
  EXPECT_EQ(CanUnloadNow(), S_FALSE);
  pParam.Reset();
  EXPECT_EQ(CanUnloadNow(), S_OK);

  CComPtr<IClassFactory> pFactory;
  for (const BOOL bLock : {TRUE, FALSE}) {
    ASSERT_EQ(
        CoGetClassObject(CLSID_Qelcaster, CLSCTX_INPROC_SERVER, nullptr, IID_PPV_ARGS(&pFactory)),
        S_OK);
    // The factory is released before the check, so only the lock count can hold the module. The
    // second round takes back the lock of the first.
    pFactory->LockServer(bLock);
    pFactory.Reset();
    EXPECT_EQ(CanUnloadNow(), bLock ? S_FALSE : S_OK);
  }
}

// Without a graph, since each of Wine's leaves a handle behind.
void StreamOnce() {
  const CComPtr<IBaseFilter> pFilter = Query<IBaseFilter>(CreateFromModule(CLSID_Qelcaster));
  const CComPtr<TestSource> pSource = new TestSource(StreamType(MEDIASUBTYPE_MPEG2_PROGRAM));
  ASSERT_EQ(pSource->Pin().Connect(GetPins(pFilter).front(), nullptr), S_OK);
  ASSERT_EQ(pFilter->Run(0), S_OK);
  pSource->Pause();
  pSource->Deliver(RandomBytes(1000), 0);
  // Both sides stop before they disconnect, because a pin may refuse to disconnect while its
  // filter is active.
  pFilter->Stop();
  pSource->Stop();
  // Each pin holds a reference to the other, and Disconnect clears only its own side, so both must
  // be called. The peer comes first, while the source's pin still knows it.
  pSource->Peer()->Disconnect();
  pSource->Pin().Disconnect();
}

TEST(ServerLifetime, FiltersLeaveNoHandlesBehind) {
  const StoredSettings stored;
  // Some of what the system and the runtime set up on first use stays.
  StreamOnce();
  const DWORD dwHandles = CountHandles();
  for (int i = 0; i < 10; ++i) StreamOnce();
  // Ten rounds that leaked one handle each would add 10, well over the margin of 5. The wait
  // allows for handles that are closed a little late.
  EXPECT_TRUE(WaitUntil([&] { return CountHandles() < dwHandles + 5; }))
      << CountHandles() - dwHandles;
}

std::size_t CountFreeTlsIndexes() {
  // Takes every free index until none is left and then gives them all back. An index that the
  // module failed to free makes the count smaller by one.
  std::vector<DWORD> indexes;
  for (DWORD dwIndex; (dwIndex = TlsAlloc()) != TLS_OUT_OF_INDEXES;) indexes.push_back(dwIndex);
  for (const DWORD dwIndex : indexes) TlsFree(dwIndex);
  return indexes.size();
}

// The module and this program share the heap of the system's C library.
std::size_t CountHeapBytes() {
  std::size_t size = 0;
  // The walk starts from an entry of zeros and ends when _heapwalk returns something other than
  // _HEAPOK, as it does after the last block.
  for (_HEAPINFO block = {}; _heapwalk(&block) == _HEAPOK;) {
    if (block._useflag == _USEDENTRY) size += block._size;
  }
  return size;
}

TEST(ServerLifetime, TheModuleCanComeAndGoAndLeavesNothingBehind) {
  const StoredSettings stored;
  // Some of Wine's leave handles behind when they are unloaded.
  for (const char* szLibrary : kSystemLibraries) LoadLibraryA(szLibrary);
  const auto comeAndGo = [] {
    StreamOnce();
    // A delay of 0 unloads the module at once. Otherwise COM might keep it for a while, and the
    // check below would find it still loaded.
    CoFreeUnusedLibrariesEx(0, 0);
    EXPECT_EQ(GetModuleHandleW(GetBuiltModulePath().c_str()), nullptr);
  };
  // The first round is not measured, since it also pays for what the system sets up once and
  // keeps.
  comeAndGo();
  const std::size_t freeIndexes = CountFreeTlsIndexes();
  const std::size_t heapBytes = CountHeapBytes();
  const DWORD dwHandles = CountHandles();

  for (int i = 0; i < 10; ++i) comeAndGo();
  EXPECT_EQ(CountFreeTlsIndexes(), freeIndexes);
  // The margin comes to 1000 bytes a round, the size of the sample that StreamOnce delivers, so
  // losing even one such buffer each time would fail.
  EXPECT_LT(CountHeapBytes(), heapBytes + 10'000);
  EXPECT_TRUE(WaitUntil([&] { return CountHandles() < dwHandles + 5; }))
      << CountHandles() - dwHandles;
}

}  // namespace
