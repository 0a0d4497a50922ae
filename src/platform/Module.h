#pragma once

#include <windows.h>

#include <string>

// The DLL or program into which this code was linked.
HINSTANCE GetModuleInstance();

// The full path of a loaded module, or of the program for null; empty when it cannot be had.
std::wstring GetModulePath(HINSTANCE hModule);

// Every living COM object and every IClassFactory::LockServer keeps the module loaded.
void LockModule();
void UnlockModule();
bool IsModuleLocked();
