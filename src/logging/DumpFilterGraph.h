#pragma once

#include <windows.h>

#include <strmif.h>

// A debugging aid: traces each filter of the graph that is a clock, and whether it is the one in
// use.
HRESULT DumpFilterGraph(IFilterGraph* pGraph);
