-- A headless Ardour session with the effect (FORMAT "lv2" or "vst3") on the
-- session's timeline. A 1 kHz sine made by a generator (ardour-test-sine.lua)
-- and bounced to a region plays through the effect on a second track, whose
-- output is bounced, each time after a pause in which the engine runs with
-- the transport stopped, as between a user's renders:
--   song1, song2    Song mode, grooves moving at 1.7 Hz, from 0 s to 4 s twice
--   songlate        the same from 1 s to 5 s
--   tempo120, tempo90  Tempo mode, one bar per cycle, the session at 120
--                   and then at 90 BPM
-- Prints each render's two files. Reads WORK and FORMAT from the environment.
local work, format = os.getenv("WORK"), os.getenv("FORMAT")
AudioEngine:set_backend("None (Dummy)", "", "")
create_session(work .. "/sess", "sess", 48000)
assert(Session ~= nil, "no session")
local rate = 48000

local function new_track(name)
  local tl = Session:new_audio_track(2, 2, nil, 1, name, ARDOUR.PresentationInfo.max_order,
                                     ARDOUR.TrackMode.Normal, true)
  return tl:front()
end

-- The input, as long as the longest render, then its track silenced.
local longest = 10 * rate
local source_track = new_track("Source")
local gen = ARDOUR.LuaAPI.new_luaproc(Session, "Gyrelle Test Sine")
assert(not gen:isnil(), "no generator")
assert(source_track:add_processor_by_index(gen, 0, nil, true) == 0)
local input = source_track:bounce_range(0, longest, ARDOUR.InterThreadInfo(), gen, true, "input")
assert(not input:isnil(), "bounce of the input failed")
source_track:set_active(false, nil)

local fx_track = new_track("Effect")
input:to_audioregion():set_fade_in_active(false)
input:to_audioregion():set_fade_out_active(false)
fx_track:playlist():add_region(input, Temporal.timepos_t(0), 1, false, 0, 0, false)
local fx
if format == "vst3" then
  fx = ARDOUR.LuaAPI.new_plugin(Session, "Gyrelle", ARDOUR.PluginType.VST3, "")
else
  fx = ARDOUR.LuaAPI.new_plugin(Session, "urn:quillfen:gyrelle:stereo", ARDOUR.PluginType.LV2, "")
end
assert(not fx:isnil(), "plug-in not found")
print("add", fx_track:add_processor_by_index(fx, 0, nil, true))

-- Parameters by name, in plain values (Motion Mode and Cycle Length: the entry).
local plugin = fx:to_insert():plugin(0)
local function set(label, value)
  for n = 0, plugin:parameter_count() - 1 do
    local id, refs = plugin:nth_parameter(n, true)
    if refs[2] and plugin:parameter_label(id) == label then
      assert(ARDOUR.LuaAPI.set_processor_param(fx, n, value), label .. " refused")
      return
    end
  end
  error("no parameter " .. label)
end

local function bounce(name, from, to)
  ARDOUR.LuaAPI.usleep(300000)
  local out = fx_track:bounce_range(from * rate, to * rate, ARDOUR.InterThreadInfo(), fx, true, name)
  assert(not out:isnil(), "bounce " .. name .. " failed")
  print(name, out:source(0):to_filesource():path(), out:source(1):to_filesource():path())
end

local function set_tempo(bpm)
  local tm = Temporal.TempoMap.fetch_writable()
  tm:set_tempo(Temporal.Tempo(bpm, bpm, 4), Temporal.timepos_t(0))
  Temporal.TempoMap.update(tm)
  print("tempo", Temporal.TempoMap.read():quarters_per_minute_at(Temporal.timepos_t(0)))
end

set("Num Grooves", 3)
set("Range", 30)
set("Speed", 1.7)
set("Motion Mode", 1)
bounce("song1", 0, 4)
bounce("song2", 0, 4)
bounce("songlate", 1, 5)

set("Motion Mode", 2)
set("Cycle Length", 21)  -- 1 bar, rising
set("Num Grooves", 2)
set("Range", 24)
set("Speed", 0.3)  -- Free mode's rate, which the tempo replaces
set_tempo(120)
bounce("tempo120", 0, 8)
set_tempo(90)
bounce("tempo90", 0, 10)

Session:save_state("", false, false, false, false, false)
close_session()
print("done")
