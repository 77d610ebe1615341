-- A headless Ardour session with the Gyrelle VST 3 effect on a stereo track:
-- a test signal is made by a generator (ardour-test-signal.lua) on one track and bounced to a region,
-- which plays on a second track through the effect with a few parameters
-- set (plain values, as a host's generic editor shows them) and is bounced
-- again. Prints the two files for the checker. Reads WORK from the environment.
local work = os.getenv("WORK")
AudioEngine:set_backend("None (Dummy)", "", "")
create_session(work .. "/sess", "sess", 48000)
assert(Session ~= nil, "no session")

local found = false
for p in ARDOUR.LuaAPI.list_plugins():iter() do
  if p.type == ARDOUR.PluginType.VST3 and p.name == "Gyrelle" then
    print("VST3:", p.name, p.unique_id)
    found = true
  end
end
assert(found, "the scan cache does not list Gyrelle")

local length = 48000 * 6


local function new_track(name)
  local tl = Session:new_audio_track(2, 2, nil, 1, name, ARDOUR.PresentationInfo.max_order,
                                     ARDOUR.TrackMode.Normal, true)
  return tl:front()
end

-- The input: the generator's output bounced to a region.
local source_track = new_track("Source")
local gen = ARDOUR.LuaAPI.new_luaproc(Session, "Gyrelle Test Signal")
assert(not gen:isnil(), "no generator")
assert(source_track:add_processor_by_index(gen, 0, nil, true) == 0)
local input = source_track:bounce_range(0, length, ARDOUR.InterThreadInfo(), gen, true, "input")
assert(not input:isnil(), "bounce of the input failed")

-- The effect on a track that plays the input.
local fx_track = new_track("Effect")
-- Played as it is: no fade in or out at the region's ends.
input:to_audioregion():set_fade_in_active(false)
input:to_audioregion():set_fade_out_active(false)
fx_track:playlist():add_region(input, Temporal.timepos_t(0), 1, false, 0, 0, false)
local fx = ARDOUR.LuaAPI.new_plugin(Session, "Gyrelle", ARDOUR.PluginType.VST3, "")
assert(not fx:isnil(), "plug-in not found")
print("add", fx_track:add_processor_by_index(fx, 0, nil, true))
-- A factory preset as Ardour finds it by name (from the program list).
local plugin = fx:to_insert():plugin(0)
local preset = plugin:preset_by_label("Endless Rise")
print("preset", preset and preset.valid and preset.label or "none", preset and preset.uri or "")
-- Range 36 semitones, 6 grooves, Speed 2 Hz, Pitch Bias 0.5 (plain values).
for _, pv in ipairs({ { 2, 36 }, { 1, 6 }, { 3, 2 }, { 4, 0.5 } }) do
  assert(ARDOUR.LuaAPI.set_processor_param(fx, pv[1], pv[2]), "parameter " .. pv[1] .. " refused")
end
ARDOUR.LuaAPI.usleep(200000)
local output = fx_track:bounce_range(0, length, ARDOUR.InterThreadInfo(), fx, true, "output")
assert(not output:isnil(), "bounce through the effect failed")

print("input", input:source(0):to_filesource():path(), input:source(1):to_filesource():path())
print("output", output:source(0):to_filesource():path(), output:source(1):to_filesource():path())
Session:save_state("", false, false, false, false, false)
close_session()
print("done")
