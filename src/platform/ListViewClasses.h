#pragma once
// Registration of the list-view ("SysListView32") and header ("SysHeader32") window classes.
// Private to src/platform. Each call registers its class once; later calls do nothing.
//
// Header windows exist only as parts of list views: creating one on its own gives a window
// without a widget whose header messages fail.

void registerListViewClass();
void registerHeaderClass();
inline void registerListViewClasses()
{
    registerListViewClass();
    registerHeaderClass();
}
