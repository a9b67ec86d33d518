data "tivrak_cloudaccess_key" "origin" {
  access_key_name = "storefront-s3-origin"
}

# Where the key's latest version is used, before that version is rotated out.
data "tivrak_cloudaccess_key_version_associations" "example" {
  access_key_uid = data.tivrak_cloudaccess_key.origin.access_key_uid
  version        = data.tivrak_cloudaccess_key.origin.latest_version
}

output "associations" {
  value = data.tivrak_cloudaccess_key_version_associations.example.associations
}
