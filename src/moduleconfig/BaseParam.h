#pragma once

#include <atomic>
#include <memory>

#include "moduleconfig/ParamOwner.h"
#include "moduleconfig/ValidValues.h"
#include "moduleconfig/ValueValidator.h"
#include "platform/Unknown.h"

namespace ModuleConfig {

enum ParamFlag : unsigned {
  kVisible = 1,   // User interfaces list it.
  kReadOnly = 2,  // The owner computes it; it is never saved.
  kPersist = 4,   // A load sets it.
};

// Neither the id nor the label is copied. The label also names the registry value.
struct ParamInfo {
  const GUID& id;
  const char* szLabel;
  unsigned nFlags;
};

// A setting whose stored value is a field of the owner's, with a pending value and a default beside
// it. Any thread may call; the owner's locks guard the values. A parameter lives as long as its
// owner, so references to it are counted on the owner.
class CBaseParam : public CUnknown, public IParamConfig {
 public:
  CBaseParam(CParamOwner& owner, const ParamInfo& info);

  FORWARD_IUNKNOWN_TO_OWNER
  HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
  ULONG NonDelegatingAddRef() override { return m_owner.AddRef(); }
  ULONG NonDelegatingRelease() override { return m_owner.Release(); }

  // IParamConfig
  STDMETHODIMP SetValue(const VARIANT* pValue, BOOL bCommit) override;
  STDMETHODIMP GetValue(VARIANT* pValue, BOOL bCommitted) override;
  STDMETHODIMP SetVisible(BOOL bVisible) override;
  STDMETHODIMP GetVisible(BOOL* pbVisible) override;
  STDMETHODIMP GetParamID(GUID* pId) override;
  STDMETHODIMP GetName(BSTR* pName) override;
  STDMETHODIMP GetReadOnly(BOOL* pbReadOnly) override;
  STDMETHODIMP GetFullInfo(VARIANT*, BSTR*, BSTR*, BOOL*, BOOL*) override { return E_NOTIMPL; }
  STDMETHODIMP GetDefValue(VARIANT* pValue) override;
  STDMETHODIMP GetRange(VARIANT*, VARIANT*, VARIANT*) override { return E_NOTIMPL; }
  STDMETHODIMP EnumValidValues(long*, VARIANT*, BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP ValueToMeaning(const VARIANT* pValue, BSTR* pMeaning) override;
  STDMETHODIMP MeaningToValue(LPCOLESTR szMeaning, VARIANT* pValue) override;

  // No less than the parameter takes in a stream.
  virtual ULONG GetStreamSize() const { return kRecordSizeBound; }
  // Makes the stored value the pending one.
  virtual HRESULT ReloadPending() = 0;

  // Only while the owner is being constructed.
  void SetValidValues(std::unique_ptr<CValidValues> pValues) {
    m_pValidValues = std::move(pValues);
  }
  void SetValidator(std::unique_ptr<CValueValidator> pValidator) {
    m_pValidator = std::move(pValidator);
  }
  bool HasValidator() const { return m_pValidator != nullptr; }

  const GUID& GetId() const { return m_info.id; }
  const char* GetLabel() const { return m_info.szLabel; }
  bool IsReadOnly() const { return m_info.nFlags & kReadOnly; }
  bool IsPersistent() const { return m_info.nFlags & kPersist; }

  bool IsVisible() const { return m_bVisible; }
  // Unlike SetVisible, leaves nothing to commit.
  void LoadVisible(bool bVisible) { m_bVisible = bVisible; }

  // Whether there is something to commit. The caller holds the change lock.
  bool IsDirty() const { return m_bDirty; }
  void SetDirty(bool bDirty) { m_bDirty = bDirty; }

 protected:
  // An id, a whole VARIANT and the visible flag.
  static constexpr ULONG kRecordSizeBound = 44;

  enum class Slot { kStored, kPending, kDefault };

  // The rest of SetValue, once the common checks are passed; under the change lock.
  virtual HRESULT WriteValue(const VARIANT& value, bool bCommit) = 0;
  // Under the value lock. What the VARIANT held is overwritten, not freed.
  virtual HRESULT ReadValue(Slot slot, VARIANT& value) const = 0;

  // Ends a WriteValue: the parameter is dirty, or else the owner hears of the commit and answers.
  HRESULT CompleteWrite(bool bCommit);

  CParamOwner& m_owner;
  std::unique_ptr<CValidValues> m_pValidValues;

 private:
  HRESULT CheckSetValue(const VARIANT* pValue) const;
  HRESULT CopyValue(Slot slot, VARIANT* pValue) const;

  const ParamInfo m_info;
  std::unique_ptr<CValueValidator> m_pValidator;
  std::atomic<bool> m_bVisible;
  bool m_bDirty = false;
};

}  // namespace ModuleConfig
