-- wrk script of the quenvar-server load test: POSTs the game's own request bodies for
-- QUENVAR_BENCH_MODE (myrank, topscores, backup) with device keys picked at random from
-- QUENVAR_BENCH_KEYS, counts answers that are not "success", prints one summary line.
local mode = os.getenv("QUENVAR_BENCH_MODE") or "myrank"
local keys = {}
for line in io.lines(os.getenv("QUENVAR_BENCH_KEYS")) do keys[#keys + 1] = line end
local paths = { myrank = "/Score.svc/Rest/myrank", topscores = "/Score.svc/Rest/topscores",
                backup = "/Score.svc/Rest/backup" }
local path = paths[mode]
local headers = { ["Content-Type"] = "application/json" }
local threads = {}

function setup(thread) table.insert(threads, thread) end
function init(args) failures = 0 end

function request()
  local k = keys[math.random(#keys)]
  local body
  if mode == "myrank" then
    body = '{"game":"quenvar","devID":"' .. k .. '","asc":0,"ahead":2,"report":"all"}'
  elseif mode == "topscores" then
    body = '{"game":"quenvar","report":"all","did":"' .. k .. '","count":10,"asc":0,"cat":2}'
  else
    body = '{"game":"quenvar","did":"' .. k .. '","name":"Bench","city":"Loop","cont":"Back","data":"e30=","scr":'
      .. math.random(0, 5000000) .. '.0}'
  end
  return wrk.format("POST", path, headers, body)
end

function response(status, hdrs, body)
  if status ~= 200 or not string.find(body, '"status":"success"', 1, true) then failures = failures + 1 end
end

function done(summary, latency, requests)
  local failed = 0
  for _, t in ipairs(threads) do failed = failed + t:get("failures") end
  io.write(string.format("RESULT %s rps=%.0f p50=%.3f p90=%.3f p99=%.3f p999=%.3f max=%.3f requests=%d failed=%d errors=%d\n",
    mode, summary.requests / (summary.duration / 1e6), latency:percentile(50) / 1000, latency:percentile(90) / 1000,
    latency:percentile(99) / 1000, latency:percentile(99.9) / 1000, latency.max / 1000, summary.requests, failed,
    summary.errors.connect + summary.errors.read + summary.errors.write + summary.errors.status + summary.errors.timeout))
end
