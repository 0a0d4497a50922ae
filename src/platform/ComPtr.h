#pragma once

#include <windows.h>

#include <objbase.h>

#include <memory>
#include <utility>

// Owns one reference to a COM object.
template <class Interface>
class CComPtr {
 public:
  CComPtr() = default;
  CComPtr(Interface* pObject) : m_pObject(pObject) {
    if (m_pObject) m_pObject->AddRef();
  }
  CComPtr(const CComPtr& other) : CComPtr(other.m_pObject) {}
  CComPtr(CComPtr&& other) noexcept : m_pObject(other.Detach()) {}
  ~CComPtr() { Reset(); }
  CComPtr& operator=(CComPtr other) noexcept {
    std::swap(m_pObject, other.m_pObject);
    return *this;
  }

  Interface* Get() const { return m_pObject; }
  operator Interface*() const { return m_pObject; }
  Interface* operator->() const { return m_pObject; }

  // For an out parameter: what was held is released first.
  Interface** operator&() {
    Reset();
    return &m_pObject;
  }

  void Reset() {
    if (Interface* pObject = Detach()) pObject->Release();
  }

  [[nodiscard]] Interface* Detach() { return std::exchange(m_pObject, nullptr); }

  // Gives the caller of a COM method a reference of its own.
  HRESULT CopyTo(Interface** ppObject) const {
    if (!ppObject) return E_POINTER;
    *ppObject = CComPtr(*this).Detach();
    return S_OK;
  }

  HRESULT CreateInstance(REFCLSID clsid, IUnknown* pOuter = nullptr) {
    return CoCreateInstance(clsid, pOuter, CLSCTX_INPROC_SERVER, __uuidof(Interface),
                            reinterpret_cast<void**>(&*this));
  }

 private:
  Interface* m_pObject = nullptr;
};

// Another interface of an object; null when there is no object or it lacks the interface.
template <class Interface>
CComPtr<Interface> Query(IUnknown* pObject) {
  CComPtr<Interface> pResult;
  if (pObject) pObject->QueryInterface(__uuidof(Interface), reinterpret_cast<void**>(&pResult));
  return pResult;
}

struct TaskMemDeleter {
  void operator()(void* pBlock) const { CoTaskMemFree(pBlock); }
};

// Owns a block from CoTaskMemAlloc.
template <class T>
using CTaskMemPtr = std::unique_ptr<T, TaskMemDeleter>;
