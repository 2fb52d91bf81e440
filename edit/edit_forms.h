// Connects record editing to the browsers: the generated editor behind the
// browsers' form generator, and the lookups' browse button, which opens the
// dictionary's browser to choose a row. Called once at program start.
#pragma once

void RegisterEditForms();
