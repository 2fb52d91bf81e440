// The help panel of a budget journal follows the user's choice
// "Показывать помощь", kept as "HelpVisible" under the journal's key.
#pragma once

class TFormRegisterBrowserBase;

// Reads "HelpVisible" (true when never written) and enables the journal's
// help panel accordingly; the panel is shown only when it holds a window.
void LoadHelpVisibility(TFormRegisterBrowserBase& journal);
