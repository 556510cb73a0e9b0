#!/usr/bin/env bash
# Times zelt_download_bench against curl on a 200 MB file from an nginx on 127.0.0.1: a whole
# download, and a resume from the middle (each run first cuts the file back to 100 MB).
# Usage: bench/download-bench.sh BUILD_DIR   (a Release build with zelt_download_bench)
set -euo pipefail

build=${1:?usage: download-bench.sh BUILD_DIR}
bench=$(realpath "$build/bench/zelt_download_bench")
work=$(mktemp -d)
trap 'kill "$(cat "$work/nginx.pid" 2>/dev/null)" 2>/dev/null || true; rm -rf "$work"' EXIT

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
mkdir -p "$work/www" "$work/temp"
head -c 200000000 /dev/urandom >"$work/www/big.bin"
user_line=""
[ "$(id -u)" -eq 0 ] && user_line="user root root;"
cat >"$work/nginx.conf" <<CONF
daemon on; worker_processes 1; pid $work/nginx.pid; error_log $work/error.log; $user_line
events { worker_connections 64; }
http {
  access_log off; sendfile on;
  client_body_temp_path $work/temp/b; proxy_temp_path $work/temp/p; fastcgi_temp_path $work/temp/f;
  uwsgi_temp_path $work/temp/u; scgi_temp_path $work/temp/s;
  server { listen 127.0.0.1:$port; root $work/www; }
}
CONF
/usr/sbin/nginx -p "$work/" -e "$work/error.log" -c "$work/nginx.conf"
sleep 0.5

url="http://127.0.0.1:$port/big.bin"
echo "== whole file: engine vs curl -o"
farm-bench -n 7 --timeout 600 --vs "curl -s -o $work/c.bin $url" -- "$bench" "$url" "$work/z.bin"
cmp "$work/z.bin" "$work/www/big.bin"

echo "== resume from the middle: engine vs curl -C -"
half=100000000
farm-bench -n 7 --timeout 600 \
  --vs "sh -c 'truncate -s $half $work/c.bin && exec curl -s -C - -o $work/c.bin $url'" \
  -- sh -c "truncate -s $half $work/z.bin && exec $bench $url $work/z.bin --resume"
cmp "$work/z.bin" "$work/www/big.bin"
cmp "$work/c.bin" "$work/www/big.bin"
