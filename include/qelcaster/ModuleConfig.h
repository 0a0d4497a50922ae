// The interfaces through which the filter is configured.
//
// A parameter has two values. A host edits the pending one; the stored one is in force.
// CommitChanges makes the pending values the stored ones, and DeclineChanges drops them.
//
// Any thread may call. A VARIANT that receives a value is overwritten without being cleared, so
// pass an empty one; the caller frees what it receives. S_FALSE is a success with a remark.

#pragma once

#include <windows.h>

#include <oaidl.h>
#include <objidl.h>

// One parameter. A reference to it keeps the filter alive.
struct DECLSPEC_UUID("53D4610E-6AF9-412F-9600-E51E6037752B") DECLSPEC_NOVTABLE IParamConfig
    : IUnknown {
  // Sets the pending value and, with `bCommit`, the stored one too; the streams follow at the next
  // CommitChanges. A number is converted to the parameter's type; a text must be a VT_BSTR.
  // E_ACCESSDENIED for a read-only parameter, E_INVALIDARG for a value that is not allowed.
  virtual STDMETHODIMP SetValue(const VARIANT* pValue, BOOL bCommit) = 0;
  // The stored value or the pending one. Live values come from IModuleConfig::GetValue only.
  virtual STDMETHODIMP GetValue(VARIANT* pValue, BOOL bCommitted) = 0;

  // Whether the settings page lists the parameter.
  virtual STDMETHODIMP SetVisible(BOOL bVisible) = 0;
  virtual STDMETHODIMP GetVisible(BOOL* pbVisible) = 0;

  virtual STDMETHODIMP GetParamID(GUID* pId) = 0;
  virtual STDMETHODIMP GetName(BSTR* pName) = 0;
  virtual STDMETHODIMP GetReadOnly(BOOL* pbReadOnly) = 0;
  // For numbers only. `*pMeaning` is left alone when the stored value has no meaning.
  virtual STDMETHODIMP GetFullInfo(VARIANT* pValue, BSTR* pMeaning, BSTR* pName, BOOL* pbReadOnly,
                                   BOOL* pbVisible) = 0;
  virtual STDMETHODIMP GetDefValue(VARIANT* pValue) = 0;
  // Always E_NOTIMPL.
  virtual STDMETHODIMP GetRange(VARIANT* pMinimum, VARIANT* pMaximum, VARIANT* pStep) = 0;

  // For a number that is chosen from a list; each value there has a meaning, a text to show.
  // Without arrays, gives the length of the list and S_FALSE; otherwise fills up to `*plCount`
  // elements of those that are given. These three fail with E_UNEXPECTED when there is no list or
  // no such entry.
  virtual STDMETHODIMP EnumValidValues(long* plCount, VARIANT* pValues, BSTR* pMeanings) = 0;
  virtual STDMETHODIMP ValueToMeaning(const VARIANT* pValue, BSTR* pMeaning) = 0;
  virtual STDMETHODIMP MeaningToValue(LPCOLESTR szMeaning, VARIANT* pValue) = 0;
};

// Implemented by a host that wants to hear of commits and declines.
struct DECLSPEC_UUID("90EA1706-73C1-4FAA-8A94-954A0527F6F9") DECLSPEC_NOVTABLE IModuleCallback
    : IUnknown {
  // Called on the thread that commits or declines. A commit names the read-only parameters, a
  // decline those that it put back. The array is valid during the call; the result is ignored.
  // Other threads that commit, decline, register or unregister wait for the call to return.
  virtual STDMETHODIMP OnModuleNotify(long lCount, const GUID* pIds) = 0;
};

// All parameters of the filter. IPersistStream saves the stored values, and loads and commits them.
struct DECLSPEC_UUID("669FFBC9-3BEE-4920-9E7F-BBAA54834615") DECLSPEC_NOVTABLE IModuleConfig
    : IPersistStream {
  // Sets the pending value, as IParamConfig::SetValue does. E_UNEXPECTED for an unknown id.
  virtual STDMETHODIMP SetValue(const GUID* pId, const VARIANT* pValue) = 0;
  // The stored value, or the live one of a read-only parameter. E_INVALIDARG for an unknown id.
  virtual STDMETHODIMP GetValue(const GUID* pId, VARIANT* pValue) = 0;
  virtual STDMETHODIMP GetParamConfig(const GUID* pId, IParamConfig** ppParam) = 0;
  // S_OK or S_FALSE.
  virtual STDMETHODIMP IsSupported(const GUID* pId) = 0;
  // Sets every parameter to its default, and commits.
  virtual STDMETHODIMP SetDefState() = 0;
  // Gives the number of parameters. Fills the array if `*plCount` says that it is long enough;
  // otherwise S_FALSE.
  virtual STDMETHODIMP EnumParams(long* plCount, GUID* pIds) = 0;

  // All or nothing: after a failure the stored values are as before and the refused ones are still
  // pending. Some parameters can change only while the graph is stopped. `pReason` may be null.
  virtual STDMETHODIMP CommitChanges(VARIANT* pReason) = 0;
  virtual STDMETHODIMP DeclineChanges() = 0;

  // The readable form is one registry value for each parameter; loading it makes the values
  // pending. The other form is the stream of IPersistStream in one binary value, which replaces
  // all values of the key; loading it commits.
  virtual STDMETHODIMP SaveToRegistry(HKEY hRoot, LPCOLESTR szKey, BOOL bReadable) = 0;
  virtual STDMETHODIMP LoadFromRegistry(HKEY hRoot, LPCOLESTR szKey, BOOL bReadable) = 0;

  // No reference to a listener is kept: unregister it before it is destroyed.
  virtual STDMETHODIMP RegisterForNotifies(IModuleCallback* pListener) = 0;
  virtual STDMETHODIMP UnregisterFromNotifies(IModuleCallback* pListener) = 0;
};

inline constexpr GUID IID_IParamConfig = {
    0x53D4610E, 0x6AF9, 0x412F, {0x96, 0x00, 0xE5, 0x1E, 0x60, 0x37, 0x75, 0x2B}};
inline constexpr GUID IID_IModuleCallback = {
    0x90EA1706, 0x73C1, 0x4FAA, {0x8A, 0x94, 0x95, 0x4A, 0x05, 0x27, 0xF6, 0xF9}};
inline constexpr GUID IID_IModuleConfig = {
    0x669FFBC9, 0x3BEE, 0x4920, {0x9E, 0x7F, 0xBB, 0xAA, 0x54, 0x83, 0x46, 0x15}};

// MinGW's __uuidof does not read DECLSPEC_UUID.
#ifdef __CRT_UUID_DECL
__CRT_UUID_DECL(IParamConfig, 0x53D4610E, 0x6AF9, 0x412F, 0x96, 0x00, 0xE5, 0x1E, 0x60, 0x37, 0x75,
                0x2B)
__CRT_UUID_DECL(IModuleCallback, 0x90EA1706, 0x73C1, 0x4FAA, 0x8A, 0x94, 0x95, 0x4A, 0x05, 0x27,
                0xF6, 0xF9)
__CRT_UUID_DECL(IModuleConfig, 0x669FFBC9, 0x3BEE, 0x4920, 0x9E, 0x7F, 0xBB, 0xAA, 0x54, 0x83, 0x46,
                0x15)
#endif
