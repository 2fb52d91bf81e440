#include "filters/link_filters.h"

#include "browsers/browser_hooks.h"
#include "filters/f_SelectIdLink.h"

void RegisterLinkFilters() {
    SetSelectIdLink(SelectIdLinkOf);
}
