# Sourced by test stages that run the host on a D-Bus session bus of their
# own: `session_bus_config FILE LISTEN_DIR [SERVICE_DIR]` writes the bus's
# configuration to FILE. The bus listens in LISTEN_DIR and starts on demand
# only the services whose .service files are in SERVICE_DIR (none without
# it: no desktop portals mounting folders in the runtime folder).
session_bus_config() {
  local file="$1" listen="$2" services="${3:-}"
  {
    cat <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$listen</listen>
CONF
    [ -n "$services" ] && printf '  <servicedir>%s</servicedir>\n' "$services"
    cat <<CONF
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
  } >"$file"
}
