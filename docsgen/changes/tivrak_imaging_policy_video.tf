# The example's policy is a data source's JSON, which its own walk changes: a policy written out,
# so that staging moves on before the flag goes to production.
resource "tivrak_imaging_policy_video" "example" {
  json = jsonencode({ breakpoints = { widths = [854] }, output = { videoAdaptiveQuality = "low" } })
}
