data "tivrak_cloudaccess_key_versions" "example" {
  access_key_name = "storefront-s3-origin"
}

output "key_versions" {
  value = data.tivrak_cloudaccess_key_versions.example.access_key_versions
}
