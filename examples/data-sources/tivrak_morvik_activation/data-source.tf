# The function's latest activation on production.
data "tivrak_morvik_activation" "example" {
  morvik_id = 4321
  network   = "PRODUCTION"
}

output "active_version" {
  value = data.tivrak_morvik_activation.example.version
}
