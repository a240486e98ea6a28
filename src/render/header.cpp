#include "render/header.h"

void DrawPageHeader(const std::string&) {}
