# A private D-Bus session bus with an unlocked GNOME Keyring (the Secret
# Service) for the keychain tests. Sourced by servers.sh.

# Writes a bus configuration that listens in the given folder and activates
# nothing, so a missing keyring stays missing instead of being started.
morrow_write_bus_config() {
  local folder="$1"
  cat >"$folder/bus.conf" <<CONFIG
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$folder</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONFIG
}

morrow_start_keyring() {
  local base="$1/keyring"
  mkdir -p "$base/data" "$base/runtime"
  chmod 700 "$base" "$base/runtime"
  # Socket paths are limited to about a hundred bytes.
  local sockets="$base"
  if [ "${#sockets}" -gt 80 ]; then
    sockets="$(mktemp -d)"
  fi
  morrow_write_bus_config "$sockets"

  local output address pid
  output="$(dbus-daemon --config-file="$sockets/bus.conf" --fork --print-address=1 --print-pid=1)"
  address="$(sed -n 1p <<<"$output")"
  pid="$(sed -n 2p <<<"$output")"
  morrow_started_pids+=("$pid")

  # An empty password makes the daemon try to prompt; any other one creates
  # and unlocks the login keyring. It protects throw-away test data only.
  printf '%s' "morrow-test-keyring" |
    env DBUS_SESSION_BUS_ADDRESS="$address" XDG_DATA_HOME="$base/data" XDG_RUNTIME_DIR="$base/runtime" \
      gnome-keyring-daemon --foreground --unlock --components=secrets >"$base/keyring.log" 2>&1 &
  morrow_started_pids+=("$!")

  local tries=0
  until DBUS_SESSION_BUS_ADDRESS="$address" dbus-send --session --print-reply --dest=org.freedesktop.DBus \
      /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
      grep -q "boolean true"; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ]; then
      echo "The keyring did not start; see $base/keyring.log" >&2
      return 1
    fi
    sleep 0.1
  done

  export DBUS_SESSION_BUS_ADDRESS="$address"
  export MORROW_TEST_KEYRING=1
  export MORROW_TEST_KEYRING_DIR="$base"
}
