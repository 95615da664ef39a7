// Registry removal.
#pragma once

#include <windows.h>

#include <string>

// Deletes the key and everything beneath it; true when the key is gone.
bool DeleteKeyTree(HKEY root, const std::string& path);

// True when the key cannot be opened or has no subkey.
bool KeyHasNoSubkeys(HKEY root, const std::string& path);

bool KeyExists(HKEY root, const std::string& path);

// The application's tree beneath the company key, then the company key when
// nothing else is left beneath it. True when the application's tree is gone.
bool DeleteApplicationKey(HKEY root, const std::string& companyKey, const std::string& appKey,
    const std::string& versionKey);

// A string value, empty when missing or of another type.
std::string StringValue(HKEY root, const std::string& key, const std::string& name);

// True when a string value of the key, or of a key beneath it, names a path
// in folder (a bounded walk: a few levels, a few hundred values).
bool KeyNamesFolder(HKEY root, const std::string& key, const std::string& folder);
