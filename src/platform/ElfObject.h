#pragma once
// A look at a shared object's file before the dynamic loader maps it. The loader trusts the
// file's tables: a file cut short (a broken copy, a full disk) has segments that end past the
// file, and touching them kills the process with SIGBUS inside the loader. Private to
// src/platform.

#include <string>

// True when `path` is a regular file that holds a whole ELF shared object of this process's
// class and byte order: its header, its program and section header tables, and every segment and
// section with contents lie inside the file.
bool IsWholeElfObject(const std::string& path);
