#pragma once
// The table through which a compiled resource module hands its resources to the platform. The
// resource compiler (kivrc) generates one per resource source; this header is its only contract
// with the platform, kept to plain C types so that a shared object built by any compiler serves.
//
// A resource library (a shared object) exports
//     extern "C" const KivResourceTable* kiv_resource_table(void);
// which LoadLibrary looks up. The application module's own table is compiled into the executable
// and registers itself before main() with AfxRegisterApplicationResources.
//
// Data layouts, all integers little-endian, texts UTF-8:
//   RT_STRING      one entry per string, named by its number; the bytes of the text, no zero
//   RT_DIALOG      the serialised DialogTemplate (see DialogTemplate in Resources.h):
//                  u32 magic 'KDLG', u32 style, u32 exStyle, i32 x, y, cx, cy, str caption,
//                  str fontName, i32 fontPointSize, u32 count, then per item
//                  i32 id, str className, str text, i32 x, y, cx, cy, u32 style, u32 exStyle;
//                  where str is a u32 byte count followed by the bytes
//   RT_MENU        u32 magic 'KMNU', then a list: u32 count and per item str text, u32 id,
//                  u32 flags and (for MF_POPUP) its own list
//   RT_BITMAP      a whole BMP file, validated by the compiler
//   RT_GROUP_ICON  a whole ICO file, validated by the compiler
//   RT_VERSION     the version information block that GetFileVersionInfo hands out, as is:
//                  u32 magic 'KVER', u32 the block's length in bytes, then the 13 u32 fields of
//                  VS_FIXEDFILEINFO (signature 0xFEEF04BD first), u32 count, then per text value
//                  str key, str value, each followed by one zero byte

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

struct KivResourceEntry
{
    unsigned type;             // RT_STRING, RT_DIALOG, ...
    unsigned id;               // the number, when name is null
    const char* name;          // an upper-case name, or null
    const unsigned char* data; // never null; may be shared between entries
    size_t size;
};

struct KivResourceTable
{
    unsigned version; // KIV_RESOURCE_TABLE_VERSION
    unsigned count;
    const struct KivResourceEntry* entries;
};

#define KIV_RESOURCE_TABLE_VERSION 1u
#define KIV_RESOURCE_TABLE_SYMBOL "kiv_resource_table"
#define KIV_DIALOG_MAGIC 0x474C444Bu  /* "KDLG" */
#define KIV_MENU_MAGIC 0x554E4D4Bu    /* "KMNU" */
#define KIV_VERSION_MAGIC 0x5245564Bu /* "KVER" */

typedef const struct KivResourceTable* (*KivResourceTableFunction)(void);

#ifdef __cplusplus
}

// Makes `table` the application module's resources. Called by the generated source of an
// application resource table before main(); a later call replaces the earlier table. The table must
// outlive the program.
void AfxRegisterApplicationResources(const KivResourceTable* table);
#endif
