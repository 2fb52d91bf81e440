// Connects record editing to the browsers: the generated editor behind the
// browsers' form generator, and the lookups' browse button, which opens the
// dictionary's browser or the journal's window to choose a row, limited as
// the lookup's list is. Called once at program start.
#pragma once

void RegisterEditForms();
