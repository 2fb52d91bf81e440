// Makes the link selection dialog the browsers' id-selection window. Called
// once at program start.
#pragma once

void RegisterLinkFilters();
