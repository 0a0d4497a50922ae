#pragma once

#include <windows.h>

#include <memory>

#include "platform/Handle.h"

// The counter from which all processes of the logon session take the identifiers of their SAP
// messages, so that no two renderers on a machine announce under the same one. It lives in a named
// mapping, under a named mutex, for as long as any process has it open.
class InterProcCom {
 public:
  InterProcCom() { Open(); }

  // Counts from 1 and wraps. Always 0 when the counter could not be opened.
  WORD GetNextId();

 private:
  struct Unmap {
    void operator()(void* pView) const { UnmapViewOfFile(pView); }
  };

  HRESULT Open();
  HRESULT MapCounter();
  void AttachCounter() { m_pwCounter = static_cast<WORD*>(m_pView.get()); }
  void ResetCounter() { *m_pwCounter = 1; }

  // First, so that it is closed last: whoever finds no mutex then finds no old mapping either.
  CHandle m_mutex;
  CHandle m_mapping;
  std::unique_ptr<void, Unmap> m_pView;
  WORD* m_pwCounter = nullptr;
};
