#pragma once
// The shared GLib/GObject handles, plus the one only the plugins need.
#include <glib.h>

#include <memory>

#include "gobject_ptr.h"

namespace tovrin_saphel_desktop_lib::plugins {

using tovrin_saphel_desktop_lib::GCharPtr;
using tovrin_saphel_desktop_lib::GErrorPtr;
using tovrin_saphel_desktop_lib::GObjectPtr;

struct GHashTableUnref {
  void operator()(GHashTable* table) const {
    if (table) g_hash_table_unref(table);
  }
};
using GHashTablePtr = std::unique_ptr<GHashTable, GHashTableUnref>;

}  // namespace tovrin_saphel_desktop_lib::plugins
