// The page header: caption boxes along the top row, and PageTextTop.
#pragma once
#include <string>

void DrawPageHeader(const std::string& title);
