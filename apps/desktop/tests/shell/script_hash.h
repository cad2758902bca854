#pragma once
// The policy's hash source for a script, computed here on its own so the
// tests check the generator against an independent reckoning.
#include <glib.h>

#include <string>

inline std::string script_hash_source(const std::string& bytes) {
  gsize length = 32;
  guint8 digest[32];
  GChecksum* sum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(sum, reinterpret_cast<const guchar*>(bytes.data()), static_cast<gssize>(bytes.size()));
  g_checksum_get_digest(sum, digest, &length);
  g_checksum_free(sum);
  gchar* b64 = g_base64_encode(digest, length);
  std::string out = std::string("'sha256-") + b64 + "'";
  g_free(b64);
  return out;
}
