#pragma once

#include "tversionresource.h"

#include <string>

// A parsed block as one line of JSON (no newline): "fixed" (null without a
// fixed part), "string_tables" in block order and "translations" as
// [language, code page] pairs. Text is UTF-8; lone surrogates, which a block
// may hold and UTF-8 cannot, are written as \u escapes so no unit is lost.
// The same line on every platform, so outputs can be compared as text.
std::string VersionJson(const TVersionResource &R);
