# One client certificate with its versions and the properties that use each of them.
data "tivrak_mtlskeystore_client_certificate" "example" {
  certificate_id                = 123456
  include_associated_properties = true
}

output "current_version_guid" {
  value = data.tivrak_mtlskeystore_client_certificate.example.current.version_guid
}
