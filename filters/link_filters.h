// Makes the link selection dialog the browsers' id-selection window and the
// quick link filter frame the journals' quick filter. Called once at
// program start.
#pragma once

void RegisterLinkFilters();
