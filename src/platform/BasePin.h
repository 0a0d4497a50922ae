#pragma once

#include <windows.h>

#include <dshow.h>

#include <atomic>
#include <span>
#include <string>

#include "platform/ComPtr.h"
#include "platform/CritSec.h"
#include "platform/MediaType.h"
#include "platform/Unknown.h"

// The connection of a pin, of either direction. A pin lives as long as its filter, so references
// to it are counted on the filter. The filter's lock guards the peer and the media type.
class CBasePin : public CUnknown, public IPin, public IQualityControl {
 public:
  CBasePin(IBaseFilter* pFilter, CCritSec* pLock, std::wstring name, PIN_DIRECTION direction);

  FORWARD_IUNKNOWN_TO_OWNER
  HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
  ULONG NonDelegatingAddRef() override { return m_pFilter->AddRef(); }
  ULONG NonDelegatingRelease() override { return m_pFilter->Release(); }

  // IPin
  STDMETHODIMP ReceiveConnection(IPin* pPeer, const AM_MEDIA_TYPE* pType) override;
  STDMETHODIMP Disconnect() override;
  STDMETHODIMP ConnectedTo(IPin** ppPeer) override;
  STDMETHODIMP ConnectionMediaType(AM_MEDIA_TYPE* pType) override;
  STDMETHODIMP QueryPinInfo(PIN_INFO* pInfo) override;
  STDMETHODIMP QueryDirection(PIN_DIRECTION* pDirection) override;
  STDMETHODIMP QueryId(LPWSTR* pszId) override;
  STDMETHODIMP QueryAccept(const AM_MEDIA_TYPE* pType) override;
  STDMETHODIMP EnumMediaTypes(IEnumMediaTypes** ppEnum) override;
  STDMETHODIMP QueryInternalConnections(IPin**, ULONG*) override { return E_NOTIMPL; }
  STDMETHODIMP NewSegment(REFERENCE_TIME, REFERENCE_TIME, double) override { return S_OK; }

  // IQualityControl. No pin here sends quality messages, so a sink would never hear any.
  STDMETHODIMP Notify(IBaseFilter*, Quality) override { return E_NOTIMPL; }
  STDMETHODIMP SetSink(IQualityControl*) override { return S_OK; }

  const std::wstring& GetName() const { return m_name; }
  bool IsConnected() const { return m_pConnected != nullptr; }
  IPin* GetConnected() const { return m_pConnected; }

  // Whether the filter is stopped, as a connected pin sees it. Needs no lock.
  bool IsStopped() const { return !m_bActive; }

  // S_OK accepts the type.
  virtual HRESULT CheckMediaType(const CMediaType* pType) = 0;
  virtual HRESULT SetMediaType(const CMediaType* pType);
  // What the pin proposes to its peer; the same for all of its life.
  virtual std::span<const CMediaType> GetPreferredTypes() const { return {}; }

  // The filter's changes of state, for connected pins only.
  virtual HRESULT Active();
  virtual HRESULT Run(REFERENCE_TIME) { return S_OK; }
  virtual HRESULT Inactive();

 protected:
  // Whether the pin can work with that peer at all; the first step of a connection.
  virtual HRESULT CheckConnect(IPin*) { return S_OK; }
  // The last step of a connection; a failure undoes it.
  virtual HRESULT CompleteConnect(IPin*) { return S_OK; }
  // The end of a connection, complete or not. The peer is still set.
  virtual HRESULT BreakConnect() { return S_OK; }

  IBaseFilter* const m_pFilter;
  CCritSec* const m_pLock;

 private:
  bool IsFilterStopped() const;
  HRESULT AcceptConnection(IPin* pPeer, const CMediaType& type);
  void DropConnection();

  const std::wstring m_name;
  const PIN_DIRECTION m_direction;
  CComPtr<IPin> m_pConnected;
  CMediaType m_type;
  std::atomic<bool> m_bActive = false;
};
