-- Counts the answers whose status is not the expected one, across all threads,
-- and prints one line the benchmark script reads.
local threads = {}

function setup(thread)
    table.insert(threads, thread)
end

function init(args)
    expected = tonumber(args[1])
    answered = 0
    failed = 0
end

function response(status, headers, body)
    answered = answered + 1
    if status ~= expected then
        failed = failed + 1
    end
end

function done(summary, latency, requests)
    local total_answered, total_failed = 0, 0
    for _, thread in ipairs(threads) do
        total_answered = total_answered + thread:get("answered")
        total_failed = total_failed + thread:get("failed")
    end
    local errors = summary.errors
    io.write(string.format("RESULT %d %d %d %.1f\n", total_answered,
        total_failed + errors.connect + errors.write + errors.timeout,
        summary.requests, summary.requests / (summary.duration / 1e6)))
end
