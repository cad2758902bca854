/*
 * Deleters that let std::unique_ptr own GLib values, so each is released by its matching call when
 * the handle leaves scope. A handle takes over one reference or allocation and adds none of its
 * own.
 */
#pragma once
// Owning handles for GLib and GObject values.
#include <glib-object.h>

#include <memory>

namespace tovrin_saphel_desktop_lib::plugins {

struct GObjectUnref {
  void operator()(gpointer object) const {
    if (object) g_object_unref(object);
  }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GErrorFree {
  void operator()(GError* error) const {
    if (error) g_error_free(error);
  }
};
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

struct GFreeDeleter {
  // g_free accepts null, so no guard is needed here.
  void operator()(gpointer p) const { g_free(p); }
};
using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;

struct GHashTableUnref {
  void operator()(GHashTable* table) const {
    if (table) g_hash_table_unref(table);
  }
};
using GHashTablePtr = std::unique_ptr<GHashTable, GHashTableUnref>;

}  // namespace tovrin_saphel_desktop_lib::plugins
