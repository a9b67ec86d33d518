# A role looked up by its name; role_id looks it up by its ID instead.
data "tivrak_iam_role" "example" {
  role_name = "Storefront editor"
}

output "role_id" {
  value = data.tivrak_iam_role.example.role_id
}
