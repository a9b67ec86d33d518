# The example's policy is a data source's JSON, which its own walk changes: a policy written out,
# so that staging moves on before the flag goes to production.
resource "tivrak_imaging_policy_image" "example" {
  json = jsonencode({ output = { quality = 80 }, transformations = [{ transformation = "Blur", sigma = 2 }] })
}
