# Starts an OpenSSH server for the SSH tunnel tests: loopback only, a high
# port, its own host key and configuration, and a test account that logs in
# by password, by key and by keyboard-interactive exchange (PAM). Sourced by
# servers.sh. Each run has an account of its own (named after its port) with a
# random password, removed when the servers stop, so runs side by side never
# change each other's password.

morrow_sshd_users=()

morrow_free_port() {
  # Below the kernel's ephemeral range: a port that nothing listens on may
  # still be the local end of a client's connection (the tests' own, or other
  # runs'), and then the server's bind fails with "Address already in use".
  local low=32768 high span
  read -r low high </proc/sys/net/ipv4/ip_local_port_range 2>/dev/null || true
  span=$((low - 20000))
  [ "$span" -ge 2000 ] || span=40000
  local port
  for _ in $(seq 1 200); do
    port=$((20000 + RANDOM % span))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return 0
    fi
  done
  return 1
}

morrow_start_sshd() {
  local base="$1"
  local dir="$base/sshd"
  local keys
  keys="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../QBCore/tests/data/ssh" && pwd)"
  local sshd=/usr/sbin/sshd
  if [ ! -x "$sshd" ]; then
    echo "sshd.sh: $sshd is missing (openssh-server)" >&2
    return 1
  fi
  mkdir -p "$dir"

  local port
  port="$(morrow_free_port)"
  local user="morrowssh$port"
  if ! id "$user" >/dev/null 2>&1; then
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user" || return 1
  fi
  morrow_sshd_users+=("$user")
  local password
  password="morrow-$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')"
  echo "$user:$password" | chpasswd

  # sshd insists on its privilege-separation folder.
  mkdir -p /run/sshd
  chmod 0755 /run/sshd

  rm -f "$dir/ssh_host_ed25519_key" "$dir/ssh_host_ed25519_key.pub"
  ssh-keygen -q -t ed25519 -N '' -C morrow-test-host -f "$dir/ssh_host_ed25519_key"
  cat "$keys"/ed25519.pub "$keys"/rsa.pub "$keys"/ecdsa.pub "$keys"/ed25519_pass.pub "$keys"/rsa_pem_pass.pub \
    >"$dir/authorized_keys"
  chmod 0644 "$dir/authorized_keys"

  # The keys are handed over by a root-run command, so the account never
  # needs to reach into the build tree.
  cat >"$dir/sshd_config" <<CONFIG
Port $port
ListenAddress 127.0.0.1
HostKey $dir/ssh_host_ed25519_key
PidFile $dir/sshd.pid
AllowUsers $user
PermitRootLogin no
UsePAM yes
KbdInteractiveAuthentication yes
PasswordAuthentication yes
PubkeyAuthentication yes
AuthorizedKeysFile none
AuthorizedKeysCommand /bin/cat $dir/authorized_keys
AuthorizedKeysCommandUser root
AllowTcpForwarding yes
X11Forwarding no
PrintMotd no
MaxStartups 100:30:200
MaxAuthTries 10
LogLevel VERBOSE
CONFIG

  "$sshd" -t -f "$dir/sshd_config" || return 1
  "$sshd" -D -f "$dir/sshd_config" -E "$dir/sshd.log" &
  morrow_started_pids+=("$!")

  local tries=0
  until (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do
    tries=$((tries + 1))
    if [ "$tries" -ge 100 ]; then
      echo "sshd.sh: sshd did not start; see $dir/sshd.log" >&2
      return 1
    fi
    sleep 0.1
  done

  export MORROW_TEST_SSH="127.0.0.1:$port"
  export MORROW_TEST_SSH_USER="$user"
  export MORROW_TEST_SSH_PASSWORD="$password"
  export MORROW_TEST_SSH_KEY="$keys/ed25519"
  export MORROW_TEST_SSH_HOST_KEY="$dir/ssh_host_ed25519_key.pub"
}

# After the servers have stopped: the run's accounts go with them.
morrow_remove_sshd_accounts() {
  local user
  for user in "${morrow_sshd_users[@]}"; do
    userdel "$user" 2>/dev/null || true
  done
  morrow_sshd_users=()
}
