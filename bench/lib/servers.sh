# Helpers of the benchmark scripts for the servers they start on 127.0.0.1
# (free ports and the wait for a server come from common.sh).
source "$root/bench/lib/common.sh"

# A value of /proc/PID/status in kB, and the open descriptors of a process.
status_kb() { awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/status"; }
descriptors() { find "/proc/$1/fd" -mindepth 1 | wc -l; }

# Starts nginx (one worker, no keep-alive, WML typed) serving SITE on PORT,
# its files under WORK/nginx, with CONNECTIONS worker connections (default
# 4096); sets nginx_pid.
start_nginx() {
    local work=$1 site=$2 port=$3 connections=${4:-4096}
    mkdir -p "$work/nginx"
    cat >"$work/nginx/nginx.conf" <<CONF
worker_processes 1;
daemon off;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections $connections; }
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
