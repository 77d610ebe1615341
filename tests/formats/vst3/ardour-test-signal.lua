ardour { ["type"] = "dsp", name = "Gyrelle Test Signal", category = "Utility", license = "MIT",
         author = "Gyrelle tests", description = [[Two chords, one per channel, for the session test]] }
function dsp_ioconfig () return { { audio_in = 2, audio_out = 2 } } end
local n = 0
local rate = 48000
function dsp_init (r) rate = r end
function dsp_run (ins, outs, n_samples)
  for c = 1, #outs do
    local a = outs[c]:array()
    for s = 1, n_samples do
      local t = (n + s - 1) / rate
      a[s] = 0.2 * math.sin(2 * math.pi * (220 * c) * t) + 0.1 * math.sin(2 * math.pi * 331 * t)
             + 0.05 * math.sin(2 * math.pi * 1223 * c * t)
    end
  end
  n = n + n_samples
end
