# The hostnames that serve the lineage's certificate on production.
data "tivrak_cloudcertificates_bindings" "example" {
  lineage_id = 4321
  network    = "PRODUCTION"
}

output "bindings" {
  value = data.tivrak_cloudcertificates_bindings.example.bindings
}
