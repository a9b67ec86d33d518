resource "tivrak_property_hostname_bucket" "example" {
  hostnames = {
    "downloads.example.com" = {
      cert_provisioning_type = "HARLO_MANAGED"
    }
    "files.example.com" = {
      cert_provisioning_type = "HARLO_MANAGED"
    }
  }
}
