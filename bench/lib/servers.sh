# Helpers of the benchmark scripts for the servers they start on 127.0.0.1.

# A port of 127.0.0.1 that nothing listens on, below the range that the
# system gives to outgoing connections (from 32768 on).
free_port() {
    local port
    for _ in $(seq 1 100); do
        port=$((20000 + RANDOM % 12000))
        (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return; }
    done
    echo "no free port found" >&2
    exit 1
}

# Waits (at most 10 seconds) until something accepts connections on the port.
wait_until_listening() {
    for _ in $(seq 1 100); do
        (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return
        sleep 0.1
    done
    echo "nothing answers on port $1" >&2
    exit 1
}

# A value of /proc/PID/status in kB, and the open descriptors of a process.
status_kb() { awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/status"; }
descriptors() { find "/proc/$1/fd" -mindepth 1 | wc -l; }

# Starts nginx (one worker, no keep-alive, WML typed) serving SITE on PORT,
# its files under WORK/nginx; sets nginx_pid.
start_nginx() {
    local work=$1 site=$2 port=$3
    mkdir -p "$work/nginx"
    cat >"$work/nginx/nginx.conf" <<CONF
worker_processes 1;
daemon off;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 4096; }
http {
    access_log $work/nginx/access.log;
    keepalive_timeout 0;
    types { text/vnd.wap.wml wml; }
    server { listen 127.0.0.1:$port; root $site; }
}
CONF
    nginx -c "$work/nginx/nginx.conf" -p "$work/nginx" &
    nginx_pid=$!
}

# The exit trap of a benchmark: ends the server ($server_pid) and nginx
# ($nginx_pid) it started and removes its work folder ($work).
server_pid=""
nginx_pid=""
stop_servers() {
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
    [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null
    rm -rf "$work"
}
