// The content store's retry prompts, drawn with ShowPrompt.
#pragma once

// Connects the content store's file-open failures to the yes/no prompt.
void InstallContentPrompts();
